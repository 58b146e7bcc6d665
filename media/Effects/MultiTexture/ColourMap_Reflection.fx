string description = "Varnish: the colour map, lit, with the reflection map shining on top.";

// First texture: colour map; second texture: sphere map mixed over it.
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;
float4x4 View;
float Shine = 0.45;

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
sampler2D ReflectionMap = sampler_state
{
    Texture = <MyTexture1>;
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

// A reflection map is a sphere map: the reflected view direction, in view
// space, picks the point of a mirror ball.
float2 SphereMapUV(float3 worldNormal, float3 toEye)
{
    float3 n = normalize(mul(worldNormal, (float3x3)View));
    float3 i = -normalize(mul(toEye, (float3x3)View));
    float3 r = reflect(i, n);
    float m = 2 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1) * (r.z - 1));
    return float2(r.x / m + 0.5, -r.y / m + 0.5);
}

float4 VarnishPS(LIT_VERTEX i) : COLOR
{
    float3 n = normalize(i.Normal);
    float4 texel = tex2D(ColourMap, i.UV);
    float3 lit = texel.rgb * DiffuseLight(n, i.ToLight).rgb;
    float3 mirror = tex2D(ReflectionMap, SphereMapUV(i.Normal, i.ToEye)).rgb;
    float3 colour = lerp(lit, mirror, Shine) + Highlight(n, i.ToLight, i.ToEye);
    return float4(colour, texel.a * DiffuseCol.a);
}

technique Varnish
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 VarnishPS();
    }
}
