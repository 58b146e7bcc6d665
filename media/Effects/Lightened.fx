string description = "The layer's texture lit per pixel by the scene's light, with a specular highlight.";

// Lit per pixel: ambient, diffuse and a Blinn highlight from light 0.
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;
float4 MyTextureResolution0;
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

struct VS_OUTPUT
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float3 ToLight : TEXCOORD2;
    float3 ToEye : TEXCOORD3;
};

VS_OUTPUT LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    float3 worldPos = mul(position, World).xyz;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    o.Normal = mul(normal, (float3x3)WorldInverseTranspose);
    o.ToLight = LightPos.xyz - worldPos;
    o.ToEye = EyePos.xyz - worldPos;
    return o;
}

float4 LitPS(VS_OUTPUT i) : COLOR
{
    float3 n = normalize(i.Normal);
    float3 l = normalize(i.ToLight);
    float3 h = normalize(l + normalize(i.ToEye));
    float diffuse = saturate(dot(n, l));
    float specular = diffuse > 0 ? pow(saturate(dot(n, h)), max(Power, 1)) : 0;
    float4 texel = MyTextureResolution0.x > 0 ? tex2D(ColourMap, i.UV) : float4(1, 1, 1, 1);
    float4 colour = texel * (AmbientCol + DiffuseCol * diffuse);
    colour.rgb += SpecularCol.rgb * specular;
    colour.a = texel.a * DiffuseCol.a;
    return colour;
}

technique Lightened
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 LitPS();
    }
}
