string description = "Cartoon shading: flat bands of colour from the cartoon map and a dark outline.";

// The first texture is a shading ramp read from left (shade) to right (highlight).
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;

texture MyTexture0;
sampler2D CartoonRamp = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

struct LIT_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float3 ToLight : TEXCOORD2;
    float3 ToEye : TEXCOORD3;
    float3 Tangent : TEXCOORD4;
};

// Lighting happens in world space, per pixel.
LIT_VERTEX Light(float4 position, float3 normal, float2 uv, float3 tangent)
{
    LIT_VERTEX o;
    float3 worldPos = mul(position, World).xyz;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    o.Normal = mul(normal, (float3x3)WorldInverseTranspose);
    o.Tangent = mul(tangent, (float3x3)WorldInverseTranspose);
    o.ToLight = LightPos.xyz - worldPos;
    o.ToEye = EyePos.xyz - worldPos;
    return o;
}

LIT_VERTEX LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0, float3 tangent : TANGENT)
{
    return Light(position, normal, uv, tangent);
}

// Ambient plus diffuse light of light 0 (alpha from the material).
float4 DiffuseLight(float3 n, float3 toLight)
{
    float4 light = AmbientCol + DiffuseCol * saturate(dot(n, normalize(toLight)));
    light.a = DiffuseCol.a;
    return light;
}

// The highlight of light 0.
float3 Highlight(float3 n, float3 toLight, float3 toEye)
{
    float3 l = normalize(toLight);
    float3 h = normalize(l + normalize(toEye));
    return dot(n, l) > 0 ? SpecularCol.rgb * pow(saturate(dot(n, h)), max(Power, 1)) : float3(0, 0, 0);
}

// Cartoon shading: the light picks a band of the ramp; outlines where the surface turns away.
float4 Cartoon(sampler2D ramp, float3 n, float3 toLight, float3 toEye)
{
    float3 l = normalize(toLight);
    float3 e = normalize(toEye);
    float u = saturate(dot(n, l)) * 0.85 + 0.05;
    u += pow(saturate(dot(n, normalize(l + e))), 40) * 0.3;
    float4 colour = tex2D(ramp, float2(saturate(u), 0.5));
    float rim = dot(n, e) < 0.22 ? 0 : 1;
    return float4(colour.rgb * rim, DiffuseCol.a);
}

float4 CartoonPS(LIT_VERTEX i) : COLOR
{
    return Cartoon(CartoonRamp, normalize(i.Normal), i.ToLight, i.ToEye);
}

technique Cartoon
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 CartoonPS();
    }
}
