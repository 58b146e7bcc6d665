string description = "A textured rough surface: the colour map lit through the bumps of the bump map.";

// First texture: colour map; second texture: tangent-space normal map.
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
sampler2D ColourMap = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

texture MyTexture1;
sampler2D BumpMap = sampler_state
{
    Texture = <MyTexture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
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

// The normal of the bump map at uv, turned from tangent space into world space.
float3 BumpNormal(sampler2D bumpMap, float2 uv, float3 normal, float3 tangent)
{
    float3 n = normalize(normal);
    float3 t = tangent - n * dot(n, tangent);
    t = dot(t, t) > 0.000001 ? normalize(t) : normalize(cross(n, float3(0, 1, 0.01)));
    float3 b = cross(n, t);
    float3 bump = tex2D(bumpMap, uv * 2).xyz * 2 - 1;
    return normalize(t * bump.x + b * bump.y + n * bump.z);
}

float4 BumpColourPS(LIT_VERTEX i) : COLOR
{
    float3 n = BumpNormal(BumpMap, i.UV, i.Normal, i.Tangent);
    float4 texel = tex2D(ColourMap, i.UV);
    float4 colour = texel * DiffuseLight(n, i.ToLight);
    colour.rgb += Highlight(n, i.ToLight, i.ToEye);
    colour.a = texel.a * DiffuseCol.a;
    return colour;
}

technique BumpColour
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 BumpColourPS();
    }
}
